/*
 * Passes the command line to runLanxing and returns its exit code.
 */
#include "startup/startup.h"

int main(int argc, char** argv)
{
    return runLanxing(argc, argv);
}
