// Game flow and front end: the frame driver and game states, text output, menus,
// options, race HUD, results and career, loading screen.
#pragma once

// ---- game state, whole run ------------------------------------------------------
// The values of gameState, and of shownMenu, the menu screen on show: the race or
// one of the menu screens (the numbers are those of the telemetry line).
constexpr int kRaceState = 0;
constexpr int kMainMenuState = 1;
constexpr int kCompetitionState = 2;  // the career's menu
constexpr int kPauseState = 4;
constexpr int kOptionsState = 5;
constexpr int kControlsState = 6;            // from the options
constexpr int kCompetitionsStartState = 20;  // new career or continue
constexpr int kSelectCarState = 21;
constexpr int kSelectTrackState = 22;
constexpr int kQuitConfirmState = 90;
extern int gameState;            // [kMainMenuState]
extern int shownMenu;            // menu drawn during transitions [kMainMenuState]
extern float menuFade;           // fade progress 0..1
extern int menuItem;             // selected carousel item
extern int menuItemCount;        // items of the carousel on show
extern float menuAlpha;          // 1 - cos(1.5707 menuFade)
extern bool startupPhase;        // the loading phase is running [true]
extern float startupTime;        // seconds summed from frameStep during loading
extern float musicFade;          // music gain ramp; gain = clamp(musicFade, 0, 1) [-1.5]
extern bool menuMusicPending;    // menuMusic to be (re)started once fps > 15
extern float thunderTimer;       // thunder accumulator [4.5]
extern float menuClock;          // time base of the menu animations [40]
extern bool careerRace;          // the race belongs to the career
extern bool careerAwardPending;  // the finished career race's award is still to be given
extern int practiceTrack;        // [1]
extern int selectedCar;          // 0-based
extern int selectedTrack;        // 1-based
extern bool newCarWon;           // cleared at every race start
extern int optionsResolution;    // resolution shown on the options screen
extern bool optionsAccepted;     // "    Accept" selected during this run

// menu input and animation
extern float carouselOffset;                     // horizontal scroll, 800 x 600 units
extern bool hoverLeft, hoverRight, hoverSelect;  // the cursor is over that button
extern int mouseX, mouseY;                       // cursor in 800 x 600 menu space, origin top left
extern float carRating[3];     // the selected truck's power and two ratings, 0..1, upgrades included; whole run
extern float buttonScale[3];   // 0 left arrow, 1 right arrow, 2 select
extern float buttonWobble[2];  // sideways sway of the arrow buttons' glow, 800 x 600 units
extern float wobblePhase;      // radians, the sway's phase; grows with every arrow button drawn, whole run

// ---- frame driver -----------------------------------------------------------------
// The renderer's start (InitRenderer), then the fonts and the main menu with the
// first truck and track: what the window, the tests and the benchmarks all start
// with. The fonts and the menu are set up even when the renderer refuses to start.
bool StartRenderer();
bool RenderFrame();
// The same frame at the current frameStep, without the clock's update (the
// benchmarks' fixed frames).
bool DrawFrame();
// The end-of-loading sequence (BMP table, vehicle models and table, garage, music).
void FinishLoadingPhase();
// The common tail's thunder rule: raises thunderTimer by r * 0.002 * frameStep.
void UpdateThunder(int randomValue);

// ---- a race's track and what its steps leave, on the game's side ---------------------
// The whole track load: the race's part (race's ReadTrack and StartRace), the track's
// drawn models, fresh rain and the race's music; newCarWon cleared, the music fading in
// from silence. False when the track cannot be raced: nothing is loaded, and the
// player has been told which track and file.
bool LoadTrack(int track);
// The race ended (its records saved), the race's sounds stopped, the drawn models and
// the race's music released; the menu music is due again when the menus follow.
void UnloadTrack();
void LoadVehicleModels();
// After each race step: the checkpoint sound and the opponents' engines, from what
// the step left in raceCues.
void PlayRaceCues();
// The listener behind the followed truck and the race's sounds on their trucks, from
// the chase camera's heading of this frame.
void PlaceRaceListener(int truckIndex);

// ---- text output --------------------------------------------------------------------
// (the fonts themselves are the renderer's: DrawTextAt in render/ui.h)
extern float textAlpha;  // [1]
extern int textColor;    // 0 white, 1 red, 2 green [0]
void PrintText(int x, int y, int set, const char* format, ...);
void PrintLargeText(int x, int y, int set, const char* format, ...);

// ---- menus --------------------------------------------------------------------------
void DrawMenus();
// The pause menu's layer over the race's picture: a dark veil, the carousel, the
// cursor (the menus' fade and clock move on as in DrawMenus).
void DrawPauseOverRace();
void DrawCarousel(int defaultIcon, int count);
// An arrow button's frame (slot 0 left, 1 right): its hover growth and its glow's sway.
void UpdateArrowButton(bool hovered, int slot);
// Left button down in a menu state; true when it hit a menu control.
bool MenuClick();
void MenuHoverUpdate();
void ResetMenuHover();
// Cursor position in display pixels scaled into menu space by the resolution factor.
void UpdateMenuMouse(int pixelX, int pixelY);
void DrawOptionsScreen();
// The option-row part of a click on the options screen; true when a row was hit.
bool OptionsClick();
// What a click on a row does: 0 resolution, 1 colour, 2 depth, 3 display,
// 4 difficulty, 5 sound, 6 music (top to bottom); false for no row.
constexpr int kOptionsRows = 7;
constexpr int kSoundRow = 5, kMusicRow = 6;
bool OptionsRowAction(int row);
// Left and right on a level row: one quieter or louder, held at 0 and 10, kept at
// once. False (nothing done) for the other rows.
bool OptionsRowStep(int row, int step);
// The height the row's text is drawn at, in menu units (the mouse bands follow it).
constexpr int OptionsRowY(int row) { return 450 - 40 * row; }
// The sound and music levels, 0 (off) to 10: soundOn and musicOn (menu.inf) say
// whether they play at all, prefs.txt ("sound.level", "music.level") how loud.
constexpr int kMaxVolumeLevel = 10;
int SoundLevel();
int MusicLevel();
// At start, after ReadSettings and ReadPrefs: the levels read and handed to audio.
void ReadVolumePrefs();
extern int optionsRow;  // the row the keyboard is on, -1 on the carousel below
// The menus without the mouse: left and right move the carousel, Select picks the
// item shown (once the screen has faded in, as a click), Back picks the screen's
// back item; on the options screen up and down move between the rows, Select
// changes the row the keyboard is on, and on the sound and music rows left and
// right turn the level down and up instead of moving the carousel.
enum class MenuInput { Left, Right, Up, Down, Select, Back };
void MenuKey(MenuInput input);

// ---- the controls screen (from the options) ------------------------------------------
extern int controlsRow;      // the action row the keyboard is on, -1 on the carousel
extern int controlsWaiting;  // the action waiting for its new key, -1 for none
void DrawControlsScreen();
bool ControlsClick();  // a click on an action's row: it waits for a key
void PickControlsRow(int row);
// A key pressed while an action waits: bound (Escape cancels). True when taken.
bool ControlsTakeKey(int key);
// The menu frame's rules without the drawing, in the order DrawMenus runs them:
// the fade between shownMenu and gameState (and menuAlpha), the carousel glide,
// a button's hover growth (slot 0 left, 1 right, 2 select).
void StepMenuTransition();
void GlideCarousel();
void AnimateButton(int slot, bool hovered);
// Items of "Select car": the vehicles unlocked from 0 up to the first locked one.
int SelectCarCount();
// The truck the player chose last, kept in prefs.txt (last.vehicle) from one run to
// the next; one the career no longer offers on "Select car" gives the first.
int RememberedVehicle();
void RememberVehicle(int car);  // kept at once
// carRating of selectedCar: table ratings plus 0.05 per upgrade level, at most 1.
void UpdateCarRatings();
// Browsing "Select car" / "Select track" selects the car or track under the cursor.
void FollowMenuSelection();

// ---- race HUD, results, loading screen ----------------------------------------------
void DrawHud();
// Over the HUD: a missed checkpoint and the way to it, the wrong way, the recovery key;
// the dark of a recovery's fade. Under the pause menu only the dark: the messages call
// for a move the player cannot make there, and wait for the race to go on.
void DrawPlayerGuide(bool paused);
// The route markers about the player's truck (their pulse moves on a step) and the
// start countdown's picture at raceTimer, for the renderer to draw.
void DrawRouteMarkers();
void DrawCountdown();
// Needle travel in degrees for an engine speed: 0 at 1000 and below, at most 280.
float NeedleAngle(float rpm);
// The place and the award over the finished race; draws only.
void DrawRaceResults();
void StartNewCareer();
// The career award of a finished career race (once; saves the career at once).
void GiveCareerAward();
// The results' step, once a race frame while raceFinished: advances raceTimer, gives
// the award one second after the finish and returns to the menus once the player
// has closed the results, or after kResultsIdleSeconds of an idle player.
constexpr float kResultsIdleSeconds = 30.0f;
void AdvanceRaceResults();
// Enter, a click or the pad's A on the results: they close at the next step. Taken
// (true) only while the results panel shows; a press before it is no answer to it.
bool CloseRaceResults();
void DrawLoadingScreen(int mode);
