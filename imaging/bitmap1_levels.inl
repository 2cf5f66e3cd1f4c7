// NOT YET BUILT
#pragma once

#include "imaging/bitmap1.h"
