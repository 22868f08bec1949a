/*
 * Passes the command line to runPageViewer and returns its result as exit code.
 */
#include "PageViewer.h"

int main(int argc, char* argv[]) {
    return runPageViewer(argc, argv);
}
