/*
 * Hands the bookshelf judge to the camera manager at load, unless it already holds one.
 */
#include "puzzles/Room1Links.h"

#include <cstdio>

LR_REGISTER(Room1Links);

void Room1Links::Awake() {
  if (!Camera || !PutBook) {
    std::fprintf(stderr, "Room1Links: 'Camera' or 'PutBook' is not set; Back at the bookshelf leaves a lifted book up\n");
    return;
  }
  if (!Camera->PutBook) Camera->PutBook = PutBook;
}
