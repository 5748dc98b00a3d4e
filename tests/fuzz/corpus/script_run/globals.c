char g[] = "glob"; int n = 3; float f = 1.5;
int show (char* s, int k) { printf ("%s %d ", s, k); return 0; }
int main () { int i; for (i = 0; i < n; i++) show (g | "x", i); printf ("%f", f * 2); return 0; }
