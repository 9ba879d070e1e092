#include "Unit1.h"
#include "application.h"

int main() {
    Application->Initialize();
    Application->CreateForm<TForm1>(Form1);
    return Application->Run();
}
