/*
 * Registers the Obj_Set behaviour; its one field is handled in the header.
 */
#include "navigation/Obj_Set.h"

LR_REGISTER(Obj_Set);
