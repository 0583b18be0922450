#pragma once
// The one camera manager: the current viewpoint, camera placement (instant or gliding),
// which arrow buttons show, the field of view for the screen shape, and the in-scene
// arrows of the current viewpoint. It sits on the camera object, so moving the manager's
// object moves the camera.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "navigation/CameraPositionInfo.h"
#include "platform/object.h"

class TapCameraMove;
class TapFadeCameraMove;

class CameraManager : public lr::Behaviour {
  LR_BEHAVIOUR(CameraManager)
 public:
  static CameraManager* Instance;

  // Scene values.
  std::string StartPosition;  // viewpoint entered when play begins after the title

  // Screen size in pixels, read once when the manager is created; only UpdateFOV uses them.
  float width = 750, height = 1334;

  std::string CurrentPositionName;  // "" until the first change
  // The viewpoint a Back of "Any" returns to; written only by this class.
  const std::string& PrevPositionName() const { return prevPositionName_; }

  // Interface objects set on the scene object.
  lr::GameObject* ButtonLeft = nullptr;
  lr::GameObject* ButtonRight = nullptr;
  lr::GameObject* ButtonBack = nullptr;
  lr::GameObject* ButtonLeft2 = nullptr;   // used instead of the first pair at "-roll" views
  lr::GameObject* ButtonRight2 = nullptr;
  lr::GameObject* ItemPanel = nullptr;     // the enlarged item view; Back closes it first

  // In-scene arrows, each shown only at its one viewpoint.
  std::vector<TapCameraMove*> Arrows;
  std::vector<TapFadeCameraMove*> ArrowsFade;

  // Undo hooks of the puzzles that the Back button leaves (the book shelf, the camera
  // panel, the suit) are added here together with those puzzles.

  // The viewpoint table, built when the manager is created and never changed.
  std::map<std::string, CameraPositionInfo> CameraPositionInfoes;

  CameraManager();
  void Fields(lr::FieldVisitor& f) override;
  void Awake() override;
  void Update() override;

  // Go to a viewpoint: instantly, or gliding for "-m" names when camera moves are on;
  // then refresh the buttons, the field of view and the in-scene arrows. "Any" returns to
  // PrevPositionName. No name (nullopt) does nothing at all.
  void ChangeCameraPosition(const std::optional<std::string>& positionName);
  // The same for a move the code describes (no name parsing).
  void ChangeCameraPosition(const CameraMove& move);
  void ChangeCameraPosition(const std::string& positionName) {
    ChangeCameraPosition(std::optional<std::string>(positionName));
  }
  void ChangeCameraPosition(const char* positionName) {
    ChangeCameraPosition(positionName ? std::optional<std::string>(positionName) : std::nullopt);
  }
  // A 1.2 s glide with the input blocker raised (no icon) until it ends; no refresh.
  void MoveCameraBlock(const std::string& NextPosition);
  // A 1.2 s glide only: no blocker, no refresh.
  void MoveCamera(const std::string& NextPosition);

  // The arrow buttons' actions (also reached by the arrow keys).
  void OnLeft();
  void OnRight();
  void OnBack();

  // Refreshes (public for the item view and tests).
  void UpdateButtonActive();
  void UpdateFOV();
  void UpdateArrow();

  // The field of view a row gets on a screen: factor (Android 1.0; else 0.92 when the
  // current width is 750 or less) times the FOV column on tall screens (height/width
  // above 1.6, default 60) or the iPad_FOV column otherwise (default 50).
  static float FovFor(const CameraPositionInfo* row, float width, float height,
                      bool android, float currentWidth);

  // Place the camera at a table key at once, as an instant move would (script driver).
  // False for a name that is not a key.
  bool PlaceDirect(const std::string& name);
  // The row of a key, or null.
  const CameraPositionInfo* Row(const std::string& name) const;
  // True while a glide is running.
  bool Gliding() const { return gliding_; }

  static constexpr float kMoveSeconds = 1.2f;

 private:
  void AfterMove();
  bool Glide(const std::string& NextPosition);
  void Place(const CameraPositionInfo& row);
  void PressKey(int key);
  void BindButton(lr::GameObject* button, void (CameraManager::*action)());
  std::string prevPositionName_;
  unsigned glideGeneration_ = 0;  // an instant placement or a newer glide ends the older glide
  bool gliding_ = false;
};
