// gen_sector1_art: sector 1's pictures, its hint answer pictures and its scene file.
//
//   gen_sector1_art OUT_ASSETS_DIR           (the build runs it into build/assets)
//
// Writes OUT/sector1_art/*.png, OUT/04_Hint/ImgAnswer/{6,8,9,14}.png and
// OUT/scene/sector1.json. Needs the Noto CJK font for the digits (fonts-noto-cjk).
#include "../common/area_art_main.hpp"
#include "art.hpp"
#include "scene.hpp"

int main(int argc, char** argv) {
  return lr_tools::RunAreaArt<gi::Canvas>("gen_sector1_art", argc, argv, s1art::Pictures(), "sector1.json",
                                          s1art::Sector1Scene());
}
