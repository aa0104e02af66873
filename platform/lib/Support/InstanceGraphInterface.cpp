#include "norvex/Support/InstanceGraphInterface.h"

#include "norvex/Support/InstanceGraphInterface.cpp.inc"
