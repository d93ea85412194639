/* A stand-in backend library: writes what its entry received to the file
   named by BACKSHIM_RECORD, one item a line, and answers 37. */
#include <stdio.h>
#include <stdlib.h>

__attribute__((visibility("default"))) int VORNABackendEntry(int selector, int argc, char** argv)
{
    const char* name = getenv("BACKSHIM_RECORD");
    FILE* file = name != NULL ? fopen(name, "w") : NULL;
    if (file == NULL) {
        return 99;
    }
    fprintf(file, "%d\n%d\n", selector, argc);
    for (int i = 0; i < argc; ++i) {
        fprintf(file, "%s\n", argv[i]);
    }
    fclose(file);
    return 37;
}
