// Program body.
#include "ui/klStartUp.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv);
}
