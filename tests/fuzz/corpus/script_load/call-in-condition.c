int g () { return 1; } int main () { while (g ()) {} return 0; }
