#include "app/ui/application.h"
#include "app/ui/program.h"

int main(int argc, char** argv)
{
    OrvekApplication app(argc, argv);
    return runProgram(app);
}
