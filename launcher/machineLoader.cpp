// The launcher program: one set-up run, then it ends.

#include "launcher/FSApplication.h"

int main()
{
    FSApplication app;
    return app.finishLaunching();
}
