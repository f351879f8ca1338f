// Links the same shared libraries as the game's program and runs none of the program's code: its
// launch is what the loader and those libraries cost on their own (startup_bench's launch floor).
int main() { return 0; }
