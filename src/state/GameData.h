#pragma once
// The progress record: everything the game remembers between launches.
// Member order is the key order of the save file; keys absent from a file take the
// defaults below. There is no version field: the key set is the format.
#include <string>
#include <vector>

struct GameData {
  // Inventory: carried items as "Name;" each, in pick-up order, and one flag per item ever picked up.
  std::string getItems;
  bool isGetBook = false;
  bool isGetBox = false;
  bool isGetCard1 = false;
  bool isGetCard2 = false;
  bool isGetCard3 = false;
  bool isGetPie = false;
  bool isGetBlock1 = false;
  bool isGetBlock2 = false;
  bool isGetBlock3 = false;
  bool isGetWrench = false;
  bool isGetTablet = false;
  bool isGetSDCard = false;
  bool isGetBattery3 = false;

  // Puzzle progress: set once, never cleared within a game.
  bool isClearLRBtn = false;
  bool isClearPutBook = false;
  bool isClearBook = false;
  bool isClearColorBtn = false;
  bool isClearNoBtn = false;
  bool isClearBtn01 = false;
  bool isClearMeterBtn = false;
  bool isClearPutPie = false;
  bool isClearPie = false;
  bool isClearShelfBtn = false;
  bool isClearWindowStar = false;
  bool isClearWindowStarBtn = false;
  bool isClearCard = false;
  bool isClearDoor1 = false;
  bool isClearPutBox = false;
  bool isClearBox = false;
  bool isClearWindowBtn = false;
  bool isClearMars = false;
  bool isClearDoorBtn = false;
  bool isClearHexa = false;
  bool isClearHexaBtn = false;
  bool isClearCamera = false;
  bool isClearCameraBtn = false;
  bool isClearBlock = false;
  bool isClearSetBlock = false;
  bool isClearMecha = false;
  bool isClearGravity = false;
  bool isClearSuit = false;
  bool isClearWrench = false;
  bool isClearAntena = false;
  bool isClearWorldBtn = false;
  bool isClearDoll = false;
  bool isClearDollBtn = false;
  bool isClearAntenaBtn = false;
  bool isClearSDCard = false;
  bool isClearTablet1 = false;
  bool isClearDoor4Btn = false;
  bool isClearHandle = false;
  bool isClearHoroBtn = false;
  bool isClearRingStar = false;
  bool isClearBattery = false;
  bool isClearTablet2 = false;
  bool isClearAll = false;

  // Puzzle status strings, settings, bonus stage, memo and hint levels.
  std::string BlockStatus;                // block numbers in the order placed
  std::string BatteryStatus = "00120";    // battery number per slot, 0 = empty
  bool isArrow = false;                   // reserved; kept as read
  bool isATT = false;                     // tracking-explanation panel dismissed
  bool isUnlockMemo = false;
  bool isCameraMove = true;
  bool isClear = false;                   // the room was escaped at least once
  std::vector<int> HintImgArr{6, 8, 9, 14, 15, 18, 23, 35, 38};
  bool isOmake = false;                   // current play is the bonus stage
  int OmakeCnt = 0;                       // dolls found, 0..20
  std::string OmakeStatus = DefaultOmakeStatus();
  std::string MemoStr;
  float VolumeBGM = 0.2f;                 // exactly 0 when off
  float VolumeSE = 0.8f;                  // exactly 0 when off
  std::vector<std::string> HintFlgArray1 = DefaultHintFlags(51);
  std::vector<std::string> HintFlgArray2 = DefaultHintFlags(26);

  static std::string DefaultOmakeStatus() { return "s" + std::string(20, '0'); }
  // Entry 0 is a single "0"; the others hold one character per hint level.
  static std::vector<std::string> DefaultHintFlags(size_t n) {
    std::vector<std::string> v(n, "0000");
    if (n) v[0] = "0";
    return v;
  }

  bool operator==(const GameData&) const = default;

  template <class V>
  void Members(V& v) {
#define LR_FIELD(name) v(#name, name)
    LR_FIELD(getItems);
    LR_FIELD(isGetBook);
    LR_FIELD(isGetBox);
    LR_FIELD(isGetCard1);
    LR_FIELD(isGetCard2);
    LR_FIELD(isGetCard3);
    LR_FIELD(isGetPie);
    LR_FIELD(isGetBlock1);
    LR_FIELD(isGetBlock2);
    LR_FIELD(isGetBlock3);
    LR_FIELD(isGetWrench);
    LR_FIELD(isGetTablet);
    LR_FIELD(isGetSDCard);
    LR_FIELD(isGetBattery3);
    LR_FIELD(isClearLRBtn);
    LR_FIELD(isClearPutBook);
    LR_FIELD(isClearBook);
    LR_FIELD(isClearColorBtn);
    LR_FIELD(isClearNoBtn);
    LR_FIELD(isClearBtn01);
    LR_FIELD(isClearMeterBtn);
    LR_FIELD(isClearPutPie);
    LR_FIELD(isClearPie);
    LR_FIELD(isClearShelfBtn);
    LR_FIELD(isClearWindowStar);
    LR_FIELD(isClearWindowStarBtn);
    LR_FIELD(isClearCard);
    LR_FIELD(isClearDoor1);
    LR_FIELD(isClearPutBox);
    LR_FIELD(isClearBox);
    LR_FIELD(isClearWindowBtn);
    LR_FIELD(isClearMars);
    LR_FIELD(isClearDoorBtn);
    LR_FIELD(isClearHexa);
    LR_FIELD(isClearHexaBtn);
    LR_FIELD(isClearCamera);
    LR_FIELD(isClearCameraBtn);
    LR_FIELD(isClearBlock);
    LR_FIELD(isClearSetBlock);
    LR_FIELD(isClearMecha);
    LR_FIELD(isClearGravity);
    LR_FIELD(isClearSuit);
    LR_FIELD(isClearWrench);
    LR_FIELD(isClearAntena);
    LR_FIELD(isClearWorldBtn);
    LR_FIELD(isClearDoll);
    LR_FIELD(isClearDollBtn);
    LR_FIELD(isClearAntenaBtn);
    LR_FIELD(isClearSDCard);
    LR_FIELD(isClearTablet1);
    LR_FIELD(isClearDoor4Btn);
    LR_FIELD(isClearHandle);
    LR_FIELD(isClearHoroBtn);
    LR_FIELD(isClearRingStar);
    LR_FIELD(isClearBattery);
    LR_FIELD(isClearTablet2);
    LR_FIELD(isClearAll);
    LR_FIELD(BlockStatus);
    LR_FIELD(BatteryStatus);
    LR_FIELD(isArrow);
    LR_FIELD(isATT);
    LR_FIELD(isUnlockMemo);
    LR_FIELD(isCameraMove);
    LR_FIELD(isClear);
    LR_FIELD(HintImgArr);
    LR_FIELD(isOmake);
    LR_FIELD(OmakeCnt);
    LR_FIELD(OmakeStatus);
    LR_FIELD(MemoStr);
    LR_FIELD(VolumeBGM);
    LR_FIELD(VolumeSE);
    LR_FIELD(HintFlgArray1);
    LR_FIELD(HintFlgArray2);
#undef LR_FIELD
  }
};
