// The sky dome in one layer: the dark sky and the two drifting cloud layers that
// were once three spheres drawn over each other. The layers' texture coordinates
// differ only by their drift along s.
uniform vec2 cloudShift;  // s offsets of the first and the second cloud layer

varying vec4 clouds;  // xy: first layer, zw: second layer

void main() {
  vec2 st = gl_MultiTexCoord0.st;
  clouds = vec4(st.x + cloudShift.x, st.y, st.x + cloudShift.y, st.y);
  gl_Position = ftransform();
}
