#include "front_end/front_end.h"

int main(int argc, char** argv)
{
    return run_program(argc, argv);
}
