// Tone-mapping steps of the glow: pass the quad's texture coordinates on (unit 1's
// for the previous glow).
void main() {
  gl_TexCoord[0] = gl_MultiTexCoord0;
  gl_TexCoord[1] = gl_MultiTexCoord1;
  gl_Position = ftransform();
}
