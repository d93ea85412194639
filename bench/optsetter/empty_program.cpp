// A C++ program that does nothing: the start every backend program pays
// before its own work, the peer of the shim's start.
#include <string>

int main(int argc, char** argv)
{
    return std::string(argv[0]).size() + static_cast<size_t>(argc) == 0 ? 1 : 0;
}
