// PLACEHOLDER: the simulator program.
int main() { return 0; }
