int main () { do {} while (1); return 0; }
