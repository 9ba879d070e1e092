/*
 * Starts the program: identity first, then Application, the form and the run, whose result is the
 * exit code.
 */
#include "Unit1.h"
#include "application.h"

int main(int argc, char** argv) {
    SetProgramIdentity();
    Application->Initialize(argc, argv);
    Application->CreateForm<TForm1>(Form1);
    return Application->Run();
}
