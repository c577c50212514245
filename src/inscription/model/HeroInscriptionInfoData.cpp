// The library's records are declared whole in their headers; this file gives
// the static library the object file it needs.
#include "inscription/model/HeroInscriptionInfoData.h"
