# Sourced by the scripts that start an X server of their own (not run).
# display_free N: whether display N is free: no server's lock or socket, or only those of
# a server that died without removing them (the lost-display test kills its server, a
# crashed run leaves them too), which are then removed.
display_free() {
  local lock="/tmp/.X$1-lock" pid
  if [ -e "$lock" ]; then
    pid="$(tr -d ' ' < "$lock" 2>/dev/null)"
    if [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null; then return 1; fi
    rm -f "$lock" "/tmp/.X11-unix/X$1"
  fi
  [ ! -e "/tmp/.X11-unix/X$1" ]
}
