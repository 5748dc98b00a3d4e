int f (int n) { if (n <= 1) return 1; return n * f (n - 1); }
int main () { int i; int a[3]; char c[4]; char* p = c; float x = 1.5;
  for (i = 0; i < 3; i++) a[i] = i * 2;
  c = "ab" | "c"; sprintf (c, "%s%d5s|%-#*4d\n", f (5), c, x + 1, p, a[2]);
  return a[33333333333333333333333333333333333333335]; }
