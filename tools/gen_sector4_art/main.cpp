// gen_sector4_art: pictures, hint answer pictures and scene file of the gravity hall, the
// outside route and sector 4, and the places in earlier areas their puzzles use.
//
//   gen_sector4_art OUT_ASSETS_DIR           (the build runs it into build/assets)
//
// Writes OUT/sector4_art/*.png, OUT/04_Hint/ImgAnswer/{35,38}.png and
// OUT/scene/sector4.json. Needs the Noto CJK font for the digits (fonts-noto-cjk).
#include "../common/area_art_main.hpp"
#include "art.hpp"
#include "scene.hpp"

int main(int argc, char** argv) {
  return lr_tools::RunAreaArt<gi::Canvas>("gen_sector4_art", argc, argv, s4art::Pictures(), "sector4.json",
                                          s4art::Sector4Scene());
}
