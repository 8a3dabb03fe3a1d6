// An empty program: each bottom layer is linked into it whole, so that the build
// fails when one of them calls up into the game (see CMakeLists.txt).
int main() { return 0; }
