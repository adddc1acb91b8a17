// Planted: the lower folder reaches up.
#include "app/upper.h"
#include "platform/lower.h"
