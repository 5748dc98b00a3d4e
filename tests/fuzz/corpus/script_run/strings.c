int main () { String s = string::alloc ("%d-%s", 7, "x"); String t = string::substring (s, 1); char* p = string::get (s);
string::append (s, "abc"); string::replace (s, "regexp:(\\w)", "\\u1\\p-1"); printf ("%s %s %s %d\n", s, t, p, string::find (s, "B"));
string::release (s); printf ("%s", p); return 0; }
