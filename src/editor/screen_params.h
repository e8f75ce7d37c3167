#pragma once
// The F9 menu of screen parameters.
void screenParameters();
