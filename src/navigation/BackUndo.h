#pragma once
// What the Back button puts right before it leaves a viewpoint: a puzzle left half-done
// there (the book lifted at "PutBook", later the camera panel and the suit). A puzzle
// derives from BackUndo and names its viewpoint; navigation knows no puzzle.
#include <string>

class BackUndo {
 public:
  BackUndo(const BackUndo&) = delete;
  BackUndo& operator=(const BackUndo&) = delete;
  virtual ~BackUndo();

  virtual std::string BackViewpoint() const = 0;
  virtual void UndoOnBack() = 0;

  // Runs every live undo step registered for `viewpoint`, in creation order.
  static void RunAt(const std::string& viewpoint);

 protected:
  BackUndo();
};
