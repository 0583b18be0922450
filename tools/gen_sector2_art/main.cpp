// gen_sector2_art: pictures, hint answer pictures and scene file of the corridor, sector 2,
// the camera pair and sector 3.
//
//   gen_sector2_art OUT_ASSETS_DIR           (the build runs it into build/assets)
//
// Writes OUT/sector2_art/*.png, OUT/04_Hint/ImgAnswer/{15,18,23}.png and
// OUT/scene/sector2.json. Needs the Noto CJK font for the digits (fonts-noto-cjk).
#include "../common/area_art_main.hpp"
#include "art.hpp"
#include "scene.hpp"

int main(int argc, char** argv) {
  return lr_tools::RunAreaArt<gi::Canvas>("gen_sector2_art", argc, argv, s2art::Pictures(), "sector2.json",
                                          s2art::Sector2Scene());
}
