// An executable that carries the program's own version resource and nothing else, so that the
// tests read back exactly what the program's build writes into it.
int main()
{
    return 0;
}
