#include "support/ServiceDoubles.h"
