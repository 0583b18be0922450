// The room's viewpoints: where the camera stands and looks, the arrow neighbours and the
// fields of view for tall and tablet-like screens.
#include "navigation/CameraPositionInfo.h"

namespace {
using Name = std::optional<std::string>;
using Fov = std::optional<int>;

// Source form of one viewpoint, filled by position from the braces in kRows, so the member order
// here is the column order there. Left, right and back share one type, as do the two fields of
// view, and position and rotate do too. Swapping two members of the same type would therefore
// still compile and quietly exchange their meaning in the whole table. A new member is best added
// at the end, where existing rows leave it at its default.
struct Row {
  // Becomes the map key, so it must be non-null and unique among the rows. Neighbour columns refer
  // to it by exact spelling, including case and underscores, and a rename has to be carried into
  // those columns and into scene values that hold viewpoint names.
  const char* name;
  // Some neighbouring views share a position and differ only in yaw: Sector2Left, Sector2Center
  // and Sector2Right all stand at (144, 1.7, -25) with yaws 30, 58 and 80, so moving between them
  // is a pure turn. Sector5Left and Sector5Right also differ in z, -34.085 against -33.025, so
  // that move shifts the camera as well. Moving one of a shared group alone turns its pure turn
  // into a slide.
  lr::vec3 position;
  // Angles are not limited to 0..360. Book has yaw 491, which faces the same way as 131, and
  // Room1Desk has -232, the same direction as 128. They are carried over as written, so tidying
  // them into one range would change the stored numbers, and with them the equality test on
  // CameraPositionInfo, even though the view direction stays the same.
  lr::vec3 rotate;
  // An empty pair of braces gives nullopt, meaning no arrow on that side, which is not the same as
  // an empty name. A "-m" suffix is part of the stored text but not of the key: Sector2Center has
  // "Sector2Left-m" on its left, while the row itself is called "Sector2Left". Links are one-way,
  // so a return path needs its own entry: Sector2Left names "Sector2Center-m" on its right to lead
  // back. "Any", used by Gravity, is not a key either.
  Name left, right, back;
  // The two values are independent, and either may be absent so that the default documented at
  // FovFor applies. ColorBtn_After leaves the first empty and sets the second to 53: a tall screen
  // then starts from the default 60, any other from 53. On a 750 by 1334 screen the ratio is about
  // 1.78, above 1.6, so Room1Start uses its 70; with the 0.92 factor that becomes 64.4.
  Fov fov, ipadFov;
};

// Area by area (room 1, sector 1, corridor, sectors 2 and 3, the gravity hall, outside,
// sectors 4 and 5), each hub before its close-ups; the shots outside play last.
// Name, position, Euler degrees, Left, Right, Back, FOV (tall), iPad_FOV (other screens).
// "-m" neighbours glide when camera moves are on; "Any" is the viewpoint the player came from.
const Row kRows[] = {
    {"Room1Start", {143.5f, 1.7f, -46.12f}, {5.0f, -130.0f, 0.0f}, "Room1Desk", "Room1Door", {}, 70, 60},
    {"Room1Door", {142.0f, 1.7f, -51.32f}, {4.0f, -16.0f, 0.0f}, "Room1Start", "Room1Desk", {}, 70, 60},
    {"Room1Desk", {139.0f, 1.7f, -46.42f}, {5.0f, -232.0f, 0.0f}, "Room1Door", "Room1Start", {}, 70, 60},
    {"LRBtn_Before", {139.6f, 1.35f, -48.7f}, {14.0f, 270.0f, 0.0f}, {}, {}, "Room1Start", {}, {}},
    {"LRBtn_After", {140.13f, 1.6f, -48.28f}, {28.0f, 253.0f, 0.0f}, {}, {}, "Room1Start", {}, {}},
    {"ColorBtn_Before", {139.6f, 1.35f, -50.4f}, {14.0f, 270.0f, 0.0f}, {}, {}, "Room1Start", {}, {}},
    {"ColorBtn_After", {140.2f, 1.6f, -50.0f}, {22.0f, 255.0f, 0.0f}, {}, {}, "Room1Start", {}, 53},
    {"MeterBtn_Area", {140.5f, 1.6f, -51.7f}, {19.0f, 255.0f, 0.0f}, {}, {}, "Room1Start", {}, {}},
    {"Doll1", {139.7f, 2.3f, -50.9f}, {18.0f, 270.0f, 0.0f}, {}, {}, "Room1Start", {}, {}},
    {"MeterBtn_Before", {140.7f, 1.55f, -52.1f}, {8.0f, 267.0f, 0.0f}, {}, {}, "MeterBtn_Area", 33, 28},
    {"NoBtn", {140.1f, 1.45f, -47.0f}, {6.0f, 0.0f, 0.0f}, {}, {}, "Room1Door", {}, {}},
    {"Door0_Before", {141.02f, 1.6f, -48.4f}, {2.0f, 0.0f, 0.0f}, {}, {}, "Room1Door", {}, {}},
    {"PutBook", {143.5f, 1.4f, -52.0f}, {10.0f, 90.0f, 0.0f}, {}, {}, "Room1Desk", {}, {}},
    {"Meter2", {143.75f, 1.9f, -50.95f}, {-6.0f, 90.0f, 0.0f}, {}, {}, "Room1Desk", {}, {}},
    {"PC1Area", {142.55f, 1.7f, -49.9f}, {22.0f, 90.0f, 0.0f}, {}, {}, "Room1Desk", {}, {}},
    {"Book", {142.008f, 0.5416341f, -49.594f}, {17.0f, 491.0f, 0.0f}, {}, {}, "Room1Desk", {}, {}},
    {"Doll3", {143.65f, 2.25f, -52.3f}, {13.0f, 90.0f, 0.0f}, {}, {}, "Room1Desk", {}, {}},
    {"PC1", {143.4f, 1.38f, -49.9f}, {9.0f, 90.0f, 0.0f}, {}, {}, "PC1Area", {}, {}},
    {"Sector1Back", {146.304f, 1.7f, -37.017f}, {4.0f, 218.0f, 0.0f}, "Sector1Table", "Sector1Window", {}, {}, {}},
    {"Sector1Window", {146.372f, 1.7f, -43.403f}, {4.0f, 315.0f, 0.0f}, "Sector1Back", "Sector1Door", {}, {}, {}},
    {"Sector1Door", {140.8f, 1.7f, -43.46f}, {4.0f, 37.0f, 0.0f}, "Sector1Window", "Sector1Table", {}, {}, {}},
    {"Sector1Table", {140.228f, 1.7f, -37.337f}, {4.0f, 135.0f, 0.0f}, "Sector1Door", "Sector1Back", {}, {}, {}},
    {"WindowStarBtn_Act", {146.073f, 1.678f, -38.119f}, {20.0f, 49.0f, 0.0f}, {}, {}, {}, {}, {}},
    {"Battery0", {139.6f, 1.3f, -44.4f}, {21.0f, 270.0f, 0.0f}, {}, {}, "Sector1Back", {}, {}},
    {"Btn01Hint", {141.02f, 2.24f, -44.39f}, {-27.0f, 180.0f, 0.0f}, {}, {}, "Sector1Back", {}, {}},
    {"WinTableArea", {140.3f, 1.9f, -39.2f}, {32.0f, 357.0f, 0.0f}, {}, {}, "Sector1Window", {}, {}},
    {"ShelfBtn", {141.75f, 1.5f, -37.98f}, {11.0f, 0.0f, 0.0f}, {}, {}, "Sector1Window", {}, {}},
    {"Box", {140.12f, 0.82f, -39.31f}, {36.0f, 324.0f, 0.0f}, {}, {}, "Sector1Window", {}, {}},
    {"Meter1", {140.2f, 1.75f, -38.08f}, {-15.0f, 0.0f, 0.0f}, {}, {}, "Sector1Window", {}, {}},
    {"WindowStar", {139.7f, 1.6f, -37.94f}, {9.0f, 262.0f, 0.0f}, {}, {}, "Sector1Window", {}, {}},
    {"WindowStarBtn", {147.25f, 1.45f, -38.0f}, {6.0f, 0.0f, 0.0f}, {}, {}, "Sector1Door", {}, {}},
    {"WindowStarBtn_After", {146.95f, 1.25f, -38.45f}, {25.0f, 12.0f, 0.0f}, {}, {}, "Sector1Door", {}, {}},
    {"Doll6", {144.1f, 2.6f, -38.2f}, {-23.0f, 0.0f, 0.0f}, {}, {}, "Sector1Door", {}, {}},
    {"TableArea", {145.42f, 2.29f, -42.86f}, {31.0f, 180.0f, 0.0f}, {}, {}, "Sector1Table", {}, {}},
    {"WindowBase", {146.55f, 1.45f, -44.0f}, {28.0f, 90.0f, 0.0f}, {}, {}, "Sector1Table", {}, {}},
    {"Tablet1", {146.6f, 1.4f, -42.3f}, {18.0f, 90.0f, 0.0f}, {}, {}, "Sector1Table", {}, {}},
    {"WindowEarth", {146.3f, 1.7f, -44.0f}, {-20.0f, 100.0f, 0.0f}, {}, {}, "Sector1Table", {}, {}},
    {"Btn01", {144.95f, 1.5f, -44.5f}, {39.0f, 180.0f, 0.0f}, {}, {}, "TableArea", {}, 63},
    {"Pie", {145.9f, 1.55f, -44.55f}, {44.0f, 180.0f, 0.0f}, {}, {}, "TableArea", {}, {}},
    {"Rouka12", {157.4f, 2.0f, -33.4f}, {1.0f, -90.0f, 0.0f}, {}, {}, "Rouka345", {}, 52},
    {"Door3", {165.4f, 1.7f, -31.85f}, {-3.0f, 180.0f, 0.0f}, {}, {}, "Rouka345", {}, {}},
    {"Door3Set", {162.55f, 1.5f, -34.79f}, {18.0f, 180.0f, 0.0f}, {}, {}, "Rouka345", {}, {}},
    {"Door4", {165.84f, 1.7f, -35.4f}, {-3.0f, 0.0f, 0.0f}, {}, {}, "Rouka345", {}, {}},
    {"Door4Btn", {162.8f, 1.5f, -32.32f}, {11.0f, 0.0f, 0.0f}, {}, {}, "Rouka345", {}, {}},
    {"Door5", {164.6f, 1.7f, -33.47f}, {0.0f, 90.0f, 0.0f}, {}, {}, "Rouka345", {}, {}},
    {"Rouka345", {153.02f, 2.0f, -33.4f}, {1.0f, 90.0f, 0.0f}, {}, {}, "Rouka12", {}, 52},
    {"Door1", {145.56f, 1.7f, -31.8f}, {-3.0f, 180.0f, 0.0f}, {}, {}, "Rouka12", {}, {}},
    {"Door2", {145.56f, 1.7f, -35.3f}, {-3.0f, 0.0f, 0.0f}, {}, {}, "Rouka12", {}, {}},
    {"Block", {144.05f, 1.6f, -34.55f}, {31.0f, 270.0f, 0.0f}, {}, {}, "Rouka12", {}, {}},
    {"Map", {143.89f, 1.8f, -32.5f}, {-1.0f, 270.0f, 0.0f}, {}, {}, "Rouka12", {}, {}},
    {"Sector2Center", {144.0f, 1.7f, -25.0f}, {5.0f, 58.0f, 0.0f}, "Sector2Left-m", "Sector2Right-m", "Rouka12", {}, 40},
    {"Sector2Right", {144.0f, 1.7f, -25.0f}, {5.0f, 80.0f, 0.0f}, "Sector2Center-m", {}, "Rouka12", {}, 40},
    {"Sector2Left", {144.0f, 1.7f, -25.0f}, {5.0f, 30.0f, 0.0f}, {}, "Sector2Center-m", "Rouka12", {}, 40},
    {"PC2Area", {151.85f, 1.9f, -18.7f}, {20.0f, 90.0f, 0.0f}, {}, {}, "Sector2Center", {}, {}},
    {"BoxArea", {152.26f, 1.7f, -15.56f}, {21.0f, 77.0f, 0.0f}, {}, {}, "Sector2Center", {}, {}},
    {"Doll8", {153.7f, 0.75f, -19.3f}, {34.0f, 72.0f, 0.0f}, {}, {}, "Sector2Center", {}, {}},
    {"HexaBtn", {153.846f, 1.378f, -18.15f}, {37.0f, 90.0f, 0.0f}, {}, {}, "PC2Area", {}, {}},
    {"CameraBtn", {153.846f, 1.378f, -19.25f}, {37.0f, 90.0f, 0.0f}, {}, {}, "PC2Area", {}, {}},
    {"MarsHint", {153.75f, 1.7f, -21.0f}, {-5.0f, 90.0f, 0.0f}, {}, {}, "Sector2Right", {}, {}},
    {"HexaArea", {151.0f, 1.7f, -24.15f}, {5.0f, 90.0f, 0.0f}, {}, {}, "Sector2Right", {}, {}},
    {"DoorBtn", {154.0f, 1.5f, -24.8f}, {18.0f, 90.0f, 0.0f}, {}, {}, "HexaArea", {}, {}},
    {"Hexa", {153.75f, 1.6f, -23.5f}, {2.0f, 90.0f, 0.0f}, {}, {}, "HexaArea", {}, 60},
    {"WindowBtn", {148.0f, 1.5f, -14.122f}, {15.0f, 0.0f, 0.0f}, {}, {}, "Sector2Left", {}, {}},
    {"MarsArea", {148.95f, 2.0f, -17.6f}, {21.0f, 28.0f, 0.0f}, {}, {}, "Sector2Left", {}, {}},
    {"MarsBtn", {149.6413f, 1.3044f, -16.4981f}, {30.0f, 28.0f, -0.898f}, {}, {}, "MarsArea", {}, {}},
    {"Mars_After", {149.9f, 1.8f, -16.3f}, {15.0f, 21.0f, 0.0f}, {}, {}, "MarsArea", {}, {}},
    {"Doll9", {151.9f, 1.35f, -15.2f}, {22.0f, 344.0f, 0.0f}, {}, {}, "MarsArea", {}, {}},
    {"Doll11", {153.75f, 1.85f, -14.75f}, {24.0f, 81.0f, 0.0f}, {}, {}, "BoxArea", {}, {}},
    {"CameraLeft", {171.92f, 9.09f, -24.54f}, {5.0f, 241.0f, 0.0f}, {}, "CameraRight-m", "PC2Area", {}, {}},
    {"CameraRight", {171.92f, 9.09f, -24.54f}, {5.0f, 285.0f, 0.0f}, "CameraLeft-m", {}, "PC2Area", {}, {}},
    {"Sector3Center", {165.299f, 2.2f, -43.832f}, {2.0f, 180.0f, 0.0f}, "Sector3Left-m", "Sector3Right-m", "Rouka345", {}, 52},
    {"Sector3Right", {167.564f, 2.2f, -45.277f}, {2.0f, 223.0f, 0.0f}, "Sector3Center-m", {}, "Rouka345", {}, 52},
    {"Sector3Left", {163.665f, 2.2f, -45.277f}, {2.0f, 137.0f, 0.0f}, {}, "Sector3Center-m", "Rouka345", {}, 52},
    {"Mecha_Act", {165.347f, 0.756f, -48.567f}, {-17.0f, 180.0f, 0.0f}, {}, {}, {}, {}, {}},
    {"Mecha", {165.35f, 1.7f, -47.5f}, {8.0f, 180.0f, 0.0f}, {}, {}, "Sector3Center", {}, {}},
    {"Doll12", {165.9f, 3.3f, -49.6f}, {22.0f, 180.0f, 0.0f}, {}, {}, "Sector3Center", {}, {}},
    {"Monitor", {159.67f, 2.2f, -54.5f}, {0.0f, 270.0f, 0.0f}, {}, {}, "Sector3Right", {}, {}},
    {"PC3Area", {168.2f, 1.8f, -50.0f}, {18.0f, 90.0f, 0.0f}, {}, {}, "Sector3Left", {}, {}},
    {"Wrench", {170.1f, 1.45f, -50.65f}, {32.0f, 90.0f, 0.0f}, {}, {}, "PC3Area", {}, {}},
    {"WorldBtn", {170.1f, 1.45f, -49.45f}, {40.0f, 90.0f, 0.0f}, {}, {}, "PC3Area", {}, {}},
    {"WorldBtn_After", {169.95f, 1.45f, -49.1f}, {44.0f, 114.0f, 0.0f}, {}, {}, "PC3Area", {}, {}},
    {"PC3", {170.35f, 1.35f, -50.0f}, {9.0f, 90.0f, 0.0f}, {}, {}, "PC3Area", {}, {}},
    {"Doll13", {170.3f, 0.7f, -50.3f}, {31.0f, 90.0f, 0.0f}, {}, {}, "PC3Area", {}, {}},
    {"MechaHint", {170.58f, 1.32f, -49.93f}, {4.0f, 90.0f, 0.0f}, {}, {}, "PC3", {}, {}},
    {"Battery2", {160.45f, -2.009229f, -55.8f}, {19.0f, 241.0f, 0.0f}, {}, {}, "Sector3Right", {}, {}},
    {"AntenaBtn", {159.776f, -1.964f, -56.034f}, {36.0f, 248.0f, -1.0f}, {}, {}, "Battery2", {}, {}},
    {"Sector3SemiLeft", {175.0f, 2.5f, -53.217f}, {3.0f, 110.0f, 0.0f}, "Sector3SemiRight", {}, "Sector3Left", 75, 65},
    {"Sector3SemiRight", {181.168f, 2.5f, -46.286f}, {3.0f, 157.0f, 0.0f}, {}, "Sector3SemiLeft", "Sector3Left", 75, 65},
    {"Sector3SemiLeft_Air", {175.0f, 5.8f, -53.25f}, {20.0f, 110.0f, 0.0f}, "Sector3SemiRight_Air", {}, {}, 75, 65},
    {"Sector3SemiRight_Air", {181.288f, 5.8f, -46.464f}, {20.0f, 157.0f, 0.0f}, {}, "Sector3SemiLeft_Air", {}, 75, 65},
    {"Suit_Act", {187.794f, 1.477f, -59.273f}, {-6.0f, 77.0f, 0.0f}, {}, {}, {}, 75, 65},
    {"Gravity", {183.816f, 1.491f, -56.101f}, {27.0f, 103.0f, 0.0f}, {}, {}, "Any", 75, 65},
    {"Suit", {189.0f, 2.0f, -58.4f}, {18.0f, 163.0f, 0.0f}, {}, {}, "Sector3SemiLeft", 75, 65},
    {"DollBtnArea", {189.4f, 1.75f, -58.0f}, {9.0f, 90.0f, 0.0f}, {}, {}, "Sector3SemiLeft", {}, {}},
    {"GravityHint", {188.74f, 1.15f, -60.04f}, {31.0f, 135.0f, 0.0f}, {}, {}, "Suit", 75, 65},
    {"DollBtn", {191.316f, 1.5f, -58.0f}, {7.0f, 90.0f, 0.0f}, {}, {}, "DollBtnArea", {}, 60},
    {"Doll14", {190.9f, 1.0f, -62.375f}, {35.0f, 108.0f, 0.0f}, {}, {}, "Sector3SemiRight", {}, {}},
    {"Antena_Act", {161.77f, 4.83f, -21.592f}, {-20.0f, -70.0f, 0.0f}, {}, {}, {}, {}, {}},
    {"Out1", {181.53f, 1.04f, -24.786f}, {-3.0f, -81.0f, 0.0f}, {}, {}, "Suit", {}, {}},
    {"Out2_Act", {174.85f, 3.369f, -24.055f}, {-3.0f, -81.0f, 0.0f}, {}, {}, "Out1", {}, {}},
    {"Out2", {174.876f, 3.779f, -24.067f}, {-2.0f, -53.0f, 0.0f}, {}, {}, "Out1", {}, {}},
    {"Out3_Act", {171.3f, 3.79f, -21.4f}, {-2.0f, -53.0f, 0.0f}, {}, {}, "Out2", {}, {}},
    {"Out3", {171.3f, 4.2f, -21.4f}, {0.0f, 272.0f, 0.0f}, {}, {}, "Out2", {}, {}},
    {"Out4_Act", {167.6f, 4.09f, -21.0f}, {-7.0f, 272.0f, 0.0f}, {}, {}, "Out3", {}, {}},
    {"Out4", {167.6f, 4.5f, -21.0f}, {-4.0f, 270.0f, 0.0f}, {}, {}, "Out3", {}, {}},
    {"Out5_Act", {164.8f, 4.29f, -21.5f}, {-4.0f, 270.0f, 0.0f}, {}, {}, "Out4", {}, {}},
    {"Out5", {164.8f, 4.7f, -21.5f}, {-4.0f, 269.0f, 0.0f}, {}, {}, "Out4", {}, {}},
    {"Out9", {162.4f, 3.2f, -19.9f}, {22.0f, 296.0f, 0.0f}, {}, {}, "Out4", {}, {}},
    {"DollBadge", {159.71f, 1.95f, -18.54f}, {22.0f, 296.0f, 0.0f}, {}, {}, "Out9", {}, {}},
    {"Out6_Act", {162.9f, 4.14f, -21.95f}, {-4.0f, 269.0f, 0.0f}, {}, {}, "Out5", {}, {}},
    {"Out6", {162.9f, 4.55f, -21.95f}, {-17.0f, 289.0f, 0.0f}, {}, {}, "Out5", {}, {}},
    {"Sector4Left", {163.509f, 1.7f, -30.544f}, {4.0f, 28.0f, 0.0f}, {}, "Sector4Right-m", "Rouka345", {}, {}},
    {"Sector4Right", {163.509f, 1.7f, -30.544f}, {4.0f, 64.0f, 0.0f}, "Sector4Left-m", {}, "Rouka345", {}, {}},
    {"RingStar", {166.06f, 2.1f, -25.6f}, {39.5f, 0.0f, 0.0f}, {}, {}, "Sector4Left", {}, {}},
    {"RingStar_After", {166.06f, 0.85f, -24.75f}, {37.0f, 0.0f, 0.0f}, {}, {}, "Sector4Left", {}, {}},
    {"Battery3", {166.7f, 1.45f, -24.42f}, {19.0f, 90.0f, 0.0f}, {}, {}, "Sector4Left", {}, {}},
    {"Doll17", {166.6f, 2.05f, -24.4f}, {32.0f, 0.0f, 0.0f}, {}, {}, "Sector4Left", {}, {}},
    {"HoroBtn", {166.85f, 1.5f, -24.55f}, {7.0f, 90.0f, 0.0f}, {}, {}, "Battery3", 34, 28},
    {"Handle0", {167.15f, 1.4f, -29.4f}, {13.0f, 90.0f, 0.0f}, {}, {}, "Sector4Right", {}, {}},
    {"Handle1", {167.15f, 1.4f, -28.7f}, {13.0f, 90.0f, 0.0f}, {}, {}, "Sector4Right", {}, {}},
    {"Handle2", {167.15f, 1.4f, -28.0f}, {13.0f, 90.0f, 0.0f}, {}, {}, "Sector4Right", {}, {}},
    {"Handle3", {167.15f, 1.4f, -27.3f}, {13.0f, 90.0f, 0.0f}, {}, {}, "Sector4Right", {}, {}},
    {"HandleHint", {165.38f, 2.1f, -28.35f}, {-2.0f, 90.0f, 0.0f}, {}, {}, "Sector4Right", {}, {}},
    {"Horo", {166.0f, 2.1f, -27.2f}, {-9.0f, 90.0f, 0.0f}, {}, {}, "Sector4Right", {}, 58},
    {"Doll16", {167.25f, 2.7f, -26.95f}, {-11.0f, 90.0f, 0.0f}, {}, {}, "Horo", {}, {}},
    {"Sector5Left", {171.026f, 2.2f, -34.085f}, {12.0f, 82.0f, 0.0f}, {}, "Sector5Right-m", "Rouka345", 70, 60},
    {"Sector5Right", {171.026f, 2.2f, -33.025f}, {12.0f, 117.0f, 0.0f}, "Sector5Left-m", {}, "Rouka345", 70, 60},
    {"Ship1", {175.3f, 1.85f, -31.6f}, {4.0f, 90.0f, 0.0f}, {}, {}, "Sector5Left", {}, {}},
    {"Ship2", {175.3f, 1.85f, -33.2f}, {4.0f, 90.0f, 0.0f}, {}, {}, "Sector5Left", {}, {}},
    {"Ship3", {175.3f, 1.85f, -34.8f}, {4.0f, 90.0f, 0.0f}, {}, {}, "Sector5Left", {}, {}},
    {"LastBtn", {175.5f, 1.62f, -32.9f}, {20.0f, 90.0f, 0.0f}, {}, {}, "Sector5Left", {}, {}},
    {"Battery4", {175.6f, 1.4f, -36.85f}, {4.0f, 90.0f, 0.0f}, {}, {}, "Sector5Right", {}, {}},
    {"Doll20", {176.45f, 2.3f, -38.0f}, {-18.0f, 109.0f, 0.0f}, {}, {}, "Sector5Right", {}, {}},
    {"BatteryHint", {176.34f, 1.68f, -37.0f}, {3.0f, 90.0f, 0.0f}, {}, {}, "Battery4", {}, {}},
    {"Doll19", {176.5f, 1.3f, -36.52f}, {13.0f, 90.0f, 0.0f}, {}, {}, "Battery4", 50, 45},
    {"Doll18", {175.95f, 2.1f, -31.9f}, {6.0f, 77.0f, 0.0f}, {}, {}, "Ship1", {}, {}},
    {"Title", {122.0f, 27.0f, 39.0f}, {13.0f, -202.0f, 0.0f}, {}, {}, {}, {}, {}},
    {"End", {150.0f, 6.0f, -75.0f}, {18.0f, -206.0f, 0.0f}, {}, {}, {}, {}, {}},
    {"End_Omake", {140.3f, 6.57f, -38.76f}, {3.0f, -196.0f, 0.0f}, {}, {}, {}, {}, {}},
};
}  // namespace

std::map<std::string, CameraPositionInfo> BuildCameraPositionInfoes() {
  std::map<std::string, CameraPositionInfo> table;
  for (const Row& r : kRows) {
    CameraPositionInfo info;
    info.Position = r.position;
    info.Rotate = r.rotate;
    info.moveNames = MoveNames{r.left, r.right, r.back};
    info.FOV = r.fov;
    info.iPad_FOV = r.ipadFov;
    // A viewpoint named "...-roll..." uses the second pair of arrows; the name says it once, here.
    info.roll = std::string(r.name).find("-roll") != std::string::npos;
    table.emplace(r.name, std::move(info));
  }
  return table;
}
