#pragma once
#include "platform/lower.h"
