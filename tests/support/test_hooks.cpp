// Whether the test hooks are built in, as the build was configured.

#include "test_support/test_hooks.h"

namespace test_support {

bool testHooksBuilt()
{
#ifdef VORNA_TEST_HOOKS
    return true;
#else
    return false;
#endif
}

}  // namespace test_support
