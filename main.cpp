// The program: the framework's start-up runs the application object, theApp.
#include "platform/WinApp.h"

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
