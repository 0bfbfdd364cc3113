# The program's version: the project's, the About page's and the Windows version resource's.
set(OSTREL_VERSION 1.0.0)
