int ProgramMain();
int main() { return ProgramMain(); }
