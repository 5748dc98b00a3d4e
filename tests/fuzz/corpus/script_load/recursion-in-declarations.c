int f () { int x = f (); } int main () { int y = f (); return 0; }
