// The OBJ reader's code, in a compile unit of its own: the header defines it
// once, where this is set.
#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>
