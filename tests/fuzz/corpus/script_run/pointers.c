int main () { char b[4]; char* p = b; int a[3]; int* q = a; int i;
for (i = 0; i < 10; i++) { p[i] = 'x'; q[i] = i; }
sprintf (b, "%s", "toolong"); *p = 1; return 0; }
