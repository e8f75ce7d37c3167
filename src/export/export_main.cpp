// substations-export: pictures and card tables of scheme files, for paper,
// documents and spreadsheets, without opening the program.
#include "export/export_command.h"

int main(int argc, char** argv) {
    return runExport(argc - 1, argv + 1, stderr);
}
