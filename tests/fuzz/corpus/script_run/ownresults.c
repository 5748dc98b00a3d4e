int main () { String a = string::from_int (42); String b = string::token ("a;b", ';', 1); char w[4];
char* c = string::to_cp1252 (a); string::to_wchar (a, w); printf ("%s %s %s %s", a, b, c, string::from_wchar (w));
{ { String x = string::alloc (); string::set (x, "%d", 5); } } return a == b; }
