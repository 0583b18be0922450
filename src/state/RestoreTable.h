#pragma once
// The entries of the new-game reset and the continue restore. Every puzzle (through its
// row), the reset manager's own objects, the memo and the item bar are entries; the
// StartResetManager walks them in their order, so a new puzzle needs no line elsewhere.
#include <functional>
#include <string>
#include <vector>

struct GameData;

class Restorable {
 public:
  Restorable(const Restorable&) = delete;
  Restorable& operator=(const Restorable&) = delete;
  virtual ~Restorable();

  // Its place in both walks: a puzzle's analytics step (a fraction between two steps);
  // equal places keep the order of creation (scene order).
  virtual double RestoreOrder() const = 0;
  // The untouched look of a new game. The record is not changed.
  virtual void ResetLook() = 0;
  // Run on a room in its reset look: what the record says is solved, picked up or placed.
  virtual void ContinueLook(const GameData& g) = 0;
  // For messages and tests.
  virtual std::string RestoreName() const = 0;

 protected:
  Restorable();
};

// Every live entry, in walk order.
std::vector<Restorable*> RestorablesInOrder();

// Places after every puzzle: the memo, then the carried items.
inline constexpr double kRestoreMemo = 10000;
inline constexpr double kRestoreItems = 10001;

// An entry made of two functions, for a manager that is no puzzle (a static of its unit).
class RestoreStep : public Restorable {
 public:
  RestoreStep(std::string name, double order, std::function<void()> reset,
              std::function<void(const GameData&)> resume)
      : name_(std::move(name)), order_(order), reset_(std::move(reset)), resume_(std::move(resume)) {}
  double RestoreOrder() const override { return order_; }
  void ResetLook() override {
    if (reset_) reset_();
  }
  void ContinueLook(const GameData& g) override {
    if (resume_) resume_(g);
  }
  std::string RestoreName() const override { return name_; }

 private:
  std::string name_;
  double order_;
  std::function<void()> reset_;
  std::function<void(const GameData&)> resume_;
};
