#pragma once

// What the embedded browser needs before the application object is made.
void PrepareWebEngine();
