// Writes the whole-job benchmark's documents: the generated text manual and
// colour document of the whole-job tests, at the asked page count.
//
//   pagedev_make_documents DIR PAGES   ->  DIR/manual-PAGES.pdf, DIR/colour-PAGES.pdf

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "documents.h"

int main(int argc, char** argv)
{
    const int pages = argc == 3 ? std::atoi(argv[2]) : 0;
    if (pages <= 0) {
        std::fprintf(stderr, "usage: %s DIR PAGES\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const std::string count = std::to_string(pages);
    pagedev_documents::manual(pages).write(dir / ("manual-" + count + ".pdf"));
    pagedev_documents::colourDocument(pages).write(dir / ("colour-" + count + ".pdf"));
    return 0;
}
