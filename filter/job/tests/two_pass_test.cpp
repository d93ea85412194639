// The answers of a pre-scan object without duty.
#include <gtest/gtest.h>
