// An empty program: each layer that calls nothing above it is linked into it whole,
// so that the build fails when one of them calls up into the layers above (see
// CMakeLists.txt).
int main() { return 0; }
