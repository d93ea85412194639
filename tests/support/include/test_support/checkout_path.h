#pragma once
// Paths into the checkout, found at run time, for the test programs' path macros.
//
// The build writes each macro naming a file of the checkout or of its build
// folder as checkoutPath("<path below the checkout>") (cmake/Vorna.cmake,
// vorna_relocate_path_macros), so that no compile command carries the
// checkout's own folder and a clone elsewhere shares ccache's objects. The
// build includes this header in every target whose macros it rewrites, so it
// declares and includes nothing more.

namespace test_support {

// The absolute path of `relative` below the checkout of the build that made
// this program. The text lives as long as the program, so the macros can
// stand where a literal did; the program ends with a message if it lies
// outside a build folder.
const char* checkoutPath(const char* relative);

}  // namespace test_support
