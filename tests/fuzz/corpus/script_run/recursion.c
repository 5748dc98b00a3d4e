int f (int n) { if (n <= 1) return 1; return n * f (n - 1); }
int r (int n) { return r (n + 1); }
int main () { printf ("%d", f (10)); r (0); return 0; }
