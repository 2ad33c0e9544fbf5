// Keeps every static library non-empty while its folder is still filling up.
