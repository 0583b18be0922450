// gen_sector5_art: pictures and scene file of sector 5 (the ship bays, the battery holder
// with its five slots over the station, the tablet's second place and the last lock), door 5,
// the twenty dolls of the bonus stage and the two ending dioramas.
//
//   gen_sector5_art OUT_ASSETS_DIR           (the build runs it into build/assets)
//
// Writes OUT/sector5_art/*.png and OUT/scene/sector5.json. Needs the Noto CJK font.
#include "../common/area_art_main.hpp"
#include "art.hpp"
#include "scene.hpp"

int main(int argc, char** argv) {
  return lr_tools::RunAreaArt<gi::Canvas>("gen_sector5_art", argc, argv, s5art::Pictures(), "sector5.json",
                                          s5art::Sector5Scene());
}
