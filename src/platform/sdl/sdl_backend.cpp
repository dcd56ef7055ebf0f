// SDL2 host: window, pointer, keyboard, speaker, clock.
