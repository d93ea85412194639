// A framework for the tests with one function bound by name.

extern "C" __attribute__((visibility("default"))) int vorna_test_add(int a, int b)
{
    return a + b;
}
